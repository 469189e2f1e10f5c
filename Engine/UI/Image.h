#pragma once
// A filled rectangle: a sprite stretched over the widget's rectangle, or a plain colour without
// one, with optionally rounded corners (cornerRadius in canvas units, at most half the shorter
// side). It catches the pointer unless catchesPointer is off, so a panel's background keeps
// presses from reaching buttons under the panel.
//
// What shows is color x the state tint (a button's pressed or disabled look) x the panels'
// alpha. Game code tints with color; a button owns the state tint, so the two do not fight.
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Math.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI {

class Image : public Widget {
public:
    AssetPtr<Sprite> sprite;
    Color color = Color::White();
    float cornerRadius = 0;
    bool catchesPointer = true;

    Color StateTint() const { return stateTint; }
    void SetStateTint(Color tint) { stateTint = tint; }

    void DrawWidget(WidgetDrawContext& context) const override;
    bool CatchesPointer() const override { return catchesPointer; }

    static constexpr auto Describe() {
        return Engine::Describe<Image>("Image", Field("sprite", &Image::sprite), Field("color", &Image::color),
                                       Field("cornerRadius", &Image::cornerRadius),
                                       Field("catchesPointer", &Image::catchesPointer));
    }

private:
    Color stateTint = Color::White();
};

}  // namespace Engine::UI
