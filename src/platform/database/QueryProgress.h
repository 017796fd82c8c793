#pragma once

#include <functional>

namespace db {

// While one stands on a thread, a statement that runs a long time on that
// thread calls `keepGoing` every `intervalMs` or so, so a window can keep
// painting and hear a stop during one long query. When `keepGoing` answers
// false the statement stops, and its call throws DbError of kind Interrupted.
// `keepGoing` must not throw, nor use the connection whose statement runs.
class QueryProgress {
public:
    explicit QueryProgress(std::function<bool()> keepGoing, int intervalMs = 50);
    ~QueryProgress();
    QueryProgress(const QueryProgress&) = delete;
    QueryProgress& operator=(const QueryProgress&) = delete;

    // Whether a statement under this one was stopped by `keepGoing`.
    bool stopped() const { return m_stopped; }

    // What the engine calls between steps of a statement: false stops it.
    static bool poll();

private:
    std::function<bool()> m_keepGoing;
    int m_intervalMs;
    long long m_lastNs;
    bool m_stopped = false;
    QueryProgress* m_outer;
};

} // namespace db
