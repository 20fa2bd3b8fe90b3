/*
 * Keeps one result code per thread and turns codes into fixed English texts. SetZipLastResult
 * stores the code that GetZipLastResult and FormatZipMessage later read on the same thread. Both
 * text functions draw on ReaderText, so a wording changed there changes for reader and writer
 * alike.
 */
#include "foundation/zip_result.h"

#include <cstring>

namespace {

// A thread that has recorded nothing yet reads kZipOk.
thread_local ZipResult lastResult = kZipOk;

const char* ReaderText(ZipResult code) {
    switch (code) {
    case kZipOk:
        return "Success";
    case kZipNoDuplicate:
        return "Culdn't duplicate handle";
    case kZipNoFile:
        return "Couldn't create/open file";
    case kZipNoMemory:
        return "Failed to allocate memory";
    case kZipWriteError:
        return "Error writing to file";
    case kZipNotFound:
        return "File not found in the zipfile";
    case kZipMoreData:
        return "Still more data to unzip";
    case kZipCorrupt:
        return "Zipfile is corrupt or not a zipfile";
    case kZipReadError:
        return "Error reading file";
    case kZipBadArguments:
        return "Caller: faulty arguments";
    case kZipNotMemory:
        return "Caller: can only get memory of a memory zipfile";
    case kZipMemorySize:
        return "Caller: not enough space allocated for memory zipfile";
    case kZipFailed:
        return "Caller: there was a previous error";
    case kZipEnded:
        return "Caller: additions to the zip have already been ended";
    case kZipMisSize:
        return "Zip-bug: the anticipated size turned out wrong";
    case kZipPartialUnzip:
        return "Caller: the file had already been partially unzipped";
    case kZipMixedMode:
        return "Caller: mixing creation and opening of zip";
    case kZipNotInited:
        return "Zip-bug: internal initialisation not completed";
    case kZipSeek:
        return "Zip-bug: trying to seek the unseekable";
    case kZipNoChange:
        return "Zip-bug: tried to change mind, but not allowed";
    case kZipFlate:
        return "Zip-bug: an internal error during flation";
    default:
        return "unknown zip result code";
    }
}

} // namespace

ZipResult GetZipLastResult() {
    return lastResult;
}

ZipResult SetZipLastResult(ZipResult code) {
    lastResult = code;
    return code;
}

// A return value of size or more tells the caller that the text was cut. With size 4, "Success" is
// stored as "Suc" plus the NUL and 7 is returned.
unsigned FormatZipMessage(ZipResult code, char* buffer, unsigned size) {
    if (code == kZipLastResult) code = lastResult;
    const char* text = ReaderText(code);
    unsigned length = static_cast<unsigned>(std::strlen(text));
    // The test for size 0 must come first, because size - 1 is unsigned and would wrap to a huge
    // count.
    if (buffer && size > 0) {
        unsigned copied = length < size - 1 ? length : size - 1;
        std::memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return length;
}

std::string ZipWriterResultText(ZipResult code) {
    // Caught before ReaderText, which has no case for this code. kZipLastResult is not resolved
    // here and gives the unknown text.
    if (code == kZipFileLost) return "Error: file lose";
    return ReaderText(code);
}
