#pragma once

#include <optional>
#include <vector>

#include <sys/types.h>

namespace orlune::helper::SocketHolders {

/// The inode of the other end of a connected Unix socket, as the kernel's socket diagnostics report it.
std::optional<ino_t> peerInode(int descriptor);

/// Every process with a descriptor on the socket of this inode, in any of its threads, each once. A descriptor
/// that is on its way to another process inside a message belongs to none, and is not seen.
std::vector<pid_t> of(ino_t inode);

/// Whether the process still has a descriptor on the socket of this inode.
bool holds(pid_t pid, ino_t inode);

} // namespace orlune::helper::SocketHolders
