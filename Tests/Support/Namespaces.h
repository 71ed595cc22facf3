#pragma once

#include "Shared/Foundation/Handle.h"

#include <QString>
#include <QStringList>

namespace orlune::test {

/// True in the copy of a test that runs in namespaces of its own.
bool isInsideNamespaces();

/// Runs the current test again, as the first process of new namespaces named by unshare's options (such as "-m", or
/// "-pfmn --mount-proc"), and fails when that copy fails. Skips the test where new namespaces are not permitted.
/// Use as `if (!isInsideNamespaces()) return runInNewNamespaces({u"-m"_s});`.
void runInNewNamespaces(const QStringList &options);

/// What can go wrong with the disk under a folder. Only for a test inside a mount namespace of its own.
namespace Disk {

/// A small, empty disk of its own at the folder, which is made if need be, until the handle goes.
Handle limit(const QString &folder, qint64 bytes = 256 * 1024);
/// Fills the limited disk at the folder to the last byte.
void fill(const QString &folder);
/// The folder, as it is, can no longer be written until the handle goes.
Handle makeReadOnly(const QString &folder);
/// An empty /tmp of the test's own, as a desktop session's sockets and locks want, for the rest of the test. A build
/// that lies under /tmp stays where it is, so that its programs can still be started.
void replaceTemporaryFolder();

} // namespace Disk

} // namespace orlune::test
