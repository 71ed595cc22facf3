#pragma once

class QThreadPool;

/// The threads that Orlune's own slow calls run on: reads, helper requests, sounds, child processes.
///
/// Not Qt's global pool. Qt's drawing splits each large fill and image conversion over that pool and waits for the
/// parts, so one of our calls that blocks for seconds there would hold a frame up. And as that pool hands each task to
/// the thread that has waited longest, our steady reads would keep every thread of a frame's burst alive for good.
namespace orlune::BackgroundThreads {

QThreadPool &pool();

} // namespace orlune::BackgroundThreads
