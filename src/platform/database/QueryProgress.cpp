#include "platform/database/QueryProgress.h"

#include <chrono>

namespace db {

namespace {

thread_local QueryProgress* current = nullptr;

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QueryProgress::QueryProgress(std::function<bool()> keepGoing, int intervalMs)
    : m_keepGoing(std::move(keepGoing)), m_intervalMs(intervalMs), m_lastNs(nowNs()), m_outer(current)
{
    current = this;
}

QueryProgress::~QueryProgress()
{
    current = m_outer;
}

bool QueryProgress::poll()
{
    QueryProgress* p = current;
    if (!p)
        return true;
    if (p->m_stopped)
        return false;
    const long long now = nowNs();
    if (now - p->m_lastNs < static_cast<long long>(p->m_intervalMs) * 1000000)
        return true;
    // While it runs, a statement of its own (another connection) is not heard again.
    current = nullptr;
    const bool keepGoing = !p->m_keepGoing || p->m_keepGoing();
    current = p;
    p->m_lastNs = nowNs();
    if (!keepGoing)
        p->m_stopped = true;
    return keepGoing;
}

} // namespace db
