#pragma once
// Something that can be handed out again after it was put away.

namespace Quenlow::Utils {

class IReusable {
public:
    virtual ~IReusable() = default;

    // Makes the item ready for a new use; runs every time the item is handed out.
    virtual void Reuse() = 0;

protected:
    IReusable() = default;
    IReusable(const IReusable&) = default;
    IReusable& operator=(const IReusable&) = default;
};

}  // namespace Quenlow::Utils
