#pragma once
// The full-screen ads on screen, each with what its show is owed when it reports (a promise to
// settle, or the number of the show it belongs to). An ad is shown once, so it stands here once.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Services {

template <class Ad, class Ticket>
class ShownAds {
public:
    using AdPtr = std::shared_ptr<Ad>;
    using Entry = std::pair<AdPtr, Ticket>;

    void Add(AdPtr ad, Ticket ticket) { shown.emplace_back(std::move(ad), std::move(ticket)); }

    // The ad's entry, taken out of the list, so that it reports no more; an empty entry when the
    // ad is not here. Let it go outside the service's lock.
    Entry Take(const AdPtr& ad) {
        const auto found =
            std::find_if(shown.begin(), shown.end(), [&](const Entry& entry) { return entry.first == ad; });
        if (found == shown.end()) return Entry{};
        Entry taken = std::move(*found);
        shown.erase(found);
        return taken;
    }

    bool Holds(const AdPtr& ad, const Ticket& ticket) const {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const Entry& entry) { return entry.first == ad && entry.second == ticket; });
    }

private:
    std::vector<Entry> shown;
};

}  // namespace Services
