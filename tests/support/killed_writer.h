// For tests of atomic saves: a child process saves one of two versions of a file after the
// other, forever, and is killed at a different moment in each round. After every kill the
// file must be one of the two versions, whole.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Makes each save once to learn the file it leaves, then saves `first` and `second` in turn
// in a child process and kills it, `rounds` times. Returns "" when the file at `path` was
// one of the two after every kill, else what went wrong.
std::string KillWriterAtRandomMoments(const std::string& path, const std::function<void()>& first,
                                      const std::function<void()>& second, int rounds = 20);

} // namespace testsupport
