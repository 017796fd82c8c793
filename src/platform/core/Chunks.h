#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace core {

// How many parts a job that keeps every processor busy is cut into: one per
// processor, at most eight.
inline std::size_t processors()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

// Runs work(p, here) for every chunk p of [0, chunks): the first on this
// thread, the others on threads of their own (here false), or on this thread
// after the first (here true) when no thread can be had. While it waits for
// a chunk, this thread calls waiting() every 20 ms.
//
// The error given is that of the first chunk in order that failed, as running
// them in turn gives. Once a chunk has failed, or waiting() has thrown,
// `stop` is set for the chunks still running, and they are waited for: they
// may read what the caller holds.
template <typename Work, typename Waiting>
void runInChunks(std::size_t chunks, Work&& work, Waiting&& waiting, std::atomic<bool>& stop)
{
    std::vector<std::future<void>> aside(chunks);
    struct WaitAll {
        std::atomic<bool>& stop;
        std::vector<std::future<void>>& aside;
        ~WaitAll()
        {
            stop = true;
            for (auto& chunk : aside)
                if (chunk.valid())
                    chunk.wait();
        }
    } waitAll{stop, aside};
    for (std::size_t p = 1; p < chunks; ++p) {
        try {
            aside[p] = std::async(std::launch::async, [&work, p] { work(p, false); });
        } catch (const std::system_error&) {
            break; // no thread to be had: this one runs the rest
        }
    }
    std::exception_ptr first;
    auto failed = [&] {
        if (!first)
            first = std::current_exception();
        stop = true;
    };
    try {
        work(std::size_t{0}, true);
    } catch (...) {
        failed();
    }
    for (std::size_t p = 1; p < chunks; ++p) {
        try {
            if (!aside[p].valid()) {
                if (!first)
                    work(p, true);
                continue;
            }
            while (!first && aside[p].wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
                waiting();
            aside[p].get();
        } catch (...) {
            failed();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace core
