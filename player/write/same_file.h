// Whether two names (or standard streams) reach one and the same file, so
// that writing the one would destroy what the other holds.
#pragma once

namespace player {

// A file as the command line gives it: a path, or "-" for the standard
// stream that the file stands for there (standard input for the session,
// standard output for the WAV stream).
struct FileRef {
    const char* name;
    int standardStream;  // 0 or 1: the descriptor that "-" stands for
};

// True when both reach the same existing regular file: on POSIX systems the
// same device and inode, so that hard links, symbolic links and any other
// spelling of a path count; on Windows the same volume serial number and
// file index. False when either does not exist or is no regular file (a
// terminal, a pipe, a device such as /dev/null).
bool sameFile(FileRef a, FileRef b);

// True when writing to the path `a` would write where the path `b` leads:
// the same existing file (as sameFile tells), or, for a name of a file yet
// to be made, the same place once every link on the way (a link to a file
// not yet made among them) is followed.
bool samePlace(const char* a, const char* b);

}  // namespace player
