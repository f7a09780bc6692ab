// The file that -W writes, in the format its name asks for.
#include "output_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "encoded_file.h"
#include "file_extension.h"
#include "player_error.h"
#include "standard_stream.h"
#include "stop_signal.h"
#include "wav_file.h"

namespace player {

namespace {

struct FormatName {
    const char* extension;
    OutputFormat format;
};

constexpr FormatName formatNames[] = {
    {".wav", OutputFormat::wav},     {".flac", OutputFormat::flac}, {".ogg", OutputFormat::vorbis},
    {".opus", OutputFormat::opus}, {".mp3", OutputFormat::mp3},
};

// The extensions, joined as a sentence lists them: ".a, .b and .c", or with
// `lastJoin` " or ".
std::string extensionList(bool withWav, const char* lastJoin) {
    std::string list;
    std::size_t count = 0;
    for (const FormatName& f : formatNames)
        if (withWav || f.format != OutputFormat::wav) ++count;
    std::size_t i = 0;
    for (const FormatName& f : formatNames) {
        if (!withWav && f.format == OutputFormat::wav) continue;
        if (i > 0) list += i + 1 == count ? lastJoin : ", ";
        list += f.extension;
        ++i;
    }
    return list;
}

// Whether `name` is something that exists but no regular file: a device or
// a FIFO takes the stream as it comes, which only WAV is written as.
bool existsAsNoRegularFile(const char* name) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(name, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

OutputFormat outputFormatOf(const char* name) {
    if (isStandardStream(name) || existsAsNoRegularFile(name)) return OutputFormat::wav;
    const std::string extension = fileExtension(name);
    if (extension.empty()) return OutputFormat::wav;
    for (const FormatName& f : formatNames) {
        if (extension != f.extension) continue;
        if (f.format != OutputFormat::wav) checkEncodedFormat(name, f.format);
        return f.format;
    }
    error("Unknown output format: %s; tono-run writes %s", name, extensionList(true, " and ").c_str());
}

void writeOutputFile(tono_ctx* ctx, int32_t frames, const OutputChoice& output, OutputFormat format) {
    // Opening a FIFO, or writing into a pipe, may wait for good on its
    // reader: a stop must end that wait too.
    stopInterruptsBlockedCalls();
    if (format != OutputFormat::wav) {
        writeEncodedFile(ctx, frames, output.name, format, output.threads);
        return;
    }
    // A file the user named may be named again in a format that holds any
    // length; out.wav's refusal stays as it is.
    std::string advice;
    if (output.chosen && encodersBuiltIn()) advice = "; a " + extensionList(false, " or ") + " file holds it";
    writeWavFile(ctx, frames, output.name, output.threads, advice.c_str(), output.chosen);
}

}  // namespace player
