#pragma once
// The demo's moving background: slides a material's main texture sideways, wrapping around.
#include "Engine/Assets/Material.h"
#include "Engine/Core/Component.h"

namespace Demo {

class DemoScroll : public Engine::Component {
public:
    Engine::AssetPtr<Engine::Material> material;
    float speed = 0.1f;  // texture widths per second

    static constexpr auto Describe() {
        return Engine::Describe<DemoScroll>("DemoScroll", Engine::Field("material", &DemoScroll::material),
                                            Engine::Field("speed", &DemoScroll::speed));
    }

protected:
    void Update() override;
};

// Registers the demo's components, so the demo scene can name them.
void RegisterComponents();

}  // namespace Demo
