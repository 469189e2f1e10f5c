/*
 * Starts the SDK on the current network core: the presenter is attached first, then a start-up job
 * is queued that reports completion.
 */
#include "MobileAds/MobileAds.h"

#include "MobileAds/AdPresenter.h"
#include "MobileAds/NetworkCore.h"

namespace MobileAds {

void Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    std::shared_ptr<detail::NetworkCore> network = detail::CurrentCore();
    AdPresenter::Attach(network);
    network->Initialize([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus{});
    });
}

}  // namespace MobileAds
