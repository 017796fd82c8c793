#pragma once

namespace report {

struct ReportPage;
struct ReportPages;

// Takes a run's pages while the run goes on, each once it is final: an
// export can write the first pages while the later ones are laid out.
//
// A page handed over keeps its address and its content until the run ends
// or fails; the sink lets go of every page before runEnded() or runFailed()
// returns, so the pages may go at any time after.
class PageSink {
public:
    virtual ~PageSink() = default;

    // The next page, in page order. May throw to stop the run.
    virtual void pageDone(const ReportPage& page) = 0;
    // The run has laid out its last page; every page was handed over before,
    // and `pages` holds them (with the title). May throw to stop the run, as
    // a progress handler's Cancelled.
    virtual void runEnded(const ReportPages& pages) = 0;
    // The run failed or was stopped: its pages go next.
    virtual void runFailed() noexcept = 0;
};

} // namespace report
