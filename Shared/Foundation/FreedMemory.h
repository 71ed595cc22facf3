#pragma once

/// What the allocator keeps of freed memory, for a process that has just let go of much at once.
namespace orlune::FreedMemory {

/// Gives the free pages of every arena back to the system; the heap keeps what is still in use.
void giveBack();

} // namespace orlune::FreedMemory
