#include "MobileAds/AdBase.h"

#include "Engine/Core/Log.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds::detail {

void LogCallbackError(std::exception_ptr error) { Engine::Log::Exception(error); }

AdBase::AdBase(AdFormat format, std::string adUnitId, AdPosition position)
    : format(format), adUnitId(std::move(adUnitId)), network(CurrentCore()), position(position) {}

// Never reaches the network: an ad may be dropped while the network's lock is held.
AdBase::~AdBase() = default;

void AdBase::Bind() { network->Bind(*this); }

}  // namespace MobileAds::detail
