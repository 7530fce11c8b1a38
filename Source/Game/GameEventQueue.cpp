#include "GameEventQueue.h"

namespace {

// Far more than one update of the busiest play announces (a chain of dynamite
// through a whole layout is a few dozen), far less than memory would notice.
constexpr std::size_t MaxUnreadEvents = 1024;

} // namespace

void GameEventQueue::Announce(GameEventKind kind, Vector3 place)
{
    pending.push_back({kind, place});
}

void GameEventQueue::TakeAll(std::vector<GameEvent>& taken)
{
    taken.clear();
    taken.swap(pending);
}

void GameEventQueue::ForgetUnread()
{
    if (pending.size() > MaxUnreadEvents) {
        pending.clear();
    }
}
