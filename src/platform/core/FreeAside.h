#pragma once

#include <QThreadPool>
#include <memory>
#include <utility>

namespace core {

// Frees `data` on a worker of the global thread pool: a long report's pages or
// a year's rows take a moment to free, and the window goes on meanwhile.
// Without memory to hand it over, it is freed here.
inline void freeAside(std::shared_ptr<void> data) noexcept
{
    if (!data)
        return;
    try {
        QThreadPool::globalInstance()->start([held = std::move(data)]() mutable { held.reset(); });
    } catch (...) {
    }
}

} // namespace core
