#pragma once

/// What the allocator keeps of freed memory, for a process that has just let go of much at once.
namespace orlune::FreedMemory {

/// Gives the free pages of every arena back to the system; the heap keeps what is still in use.
void giveBack();

/// Lets every thread allocate from one arena. For a process of few threads, called before it starts any.
void shareOneArena();

} // namespace orlune::FreedMemory
