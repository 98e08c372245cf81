/*
 * Opens three shared libraries at run time and fills a table of function pointers from them, so
 * callers reach the codecs through that table. The work happens in the constructor of one static
 * object: it opens the libraries in turn, then looks up each name, and records either success or a
 * reason. Later calls to libAv return that same outcome, failure included.
 */
#include "audio/LibAv.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
}

namespace swf::audio {
namespace {

// The major versions the program was built against: another one has another interface.
std::string soname(const char* library, int major) {
    // For "avcodec" and a major of N the name is libavcodec.so.N.
    return std::string("lib") + library + ".so." + std::to_string(major);
}

template <typename Function>
bool bind(void* library, const char* name, Function*& to) {
    // dlsym returns an untyped address, so Function comes from the table's field, whose type is
    // taken from the library's own header.
    to = reinterpret_cast<Function*>(dlsym(library, name));
    return to != nullptr;
}

struct Loaded {
    LibAv functions{};
    bool ok = false;
    std::string problem;

    Loaded() {
        // Never closed: decoders may live until the program ends.
        void* codec =
            dlopen(soname("avcodec", LIBAVCODEC_VERSION_MAJOR).c_str(), RTLD_NOW | RTLD_LOCAL);
        // Each open is tried only if the one before succeeded, so util alone tells whether all
        // three are open, and dlerror below speaks of the one that failed.
        void* resample = codec ? dlopen(soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR).c_str(),
                                        RTLD_NOW | RTLD_LOCAL)
                               : nullptr;
        void* util = resample ? dlopen(soname("avutil", LIBAVUTIL_VERSION_MAJOR).c_str(),
                                       RTLD_NOW | RTLD_LOCAL)
                              : nullptr;
        if (!util) {
            const char* why = dlerror();
            problem = why ? why : "the sound libraries do not open";
            return;
        }
        LibAv& f = functions;
        // The chain stops at the first missing name and leaves the later pointers null, so the
        // table may be used only when ok is true.
        ok = bind(codec, "avcodec_find_decoder", f.avcodec_find_decoder) &&
             bind(codec, "avcodec_alloc_context3", f.avcodec_alloc_context3) &&
             bind(codec, "avcodec_open2", f.avcodec_open2) &&
             bind(codec, "avcodec_free_context", f.avcodec_free_context) &&
             bind(codec, "avcodec_send_packet", f.avcodec_send_packet) &&
             bind(codec, "avcodec_receive_frame", f.avcodec_receive_frame) &&
             bind(codec, "av_parser_init", f.av_parser_init) &&
             bind(codec, "av_parser_parse2", f.av_parser_parse2) &&
             bind(codec, "av_parser_close", f.av_parser_close) &&
             bind(codec, "av_packet_alloc", f.av_packet_alloc) &&
             bind(codec, "av_packet_free", f.av_packet_free) &&
             bind(codec, "av_packet_unref", f.av_packet_unref) &&
             bind(codec, "av_new_packet", f.av_new_packet) &&
             bind(util, "av_frame_alloc", f.av_frame_alloc) &&
             bind(util, "av_frame_free", f.av_frame_free) &&
             bind(util, "av_frame_unref", f.av_frame_unref) &&
             bind(util, "av_channel_layout_default", f.av_channel_layout_default) &&
             bind(util, "av_get_bytes_per_sample", f.av_get_bytes_per_sample) &&
             bind(util, "av_sample_fmt_is_planar", f.av_sample_fmt_is_planar) &&
             bind(resample, "swr_alloc_set_opts2", f.swr_alloc_set_opts2) &&
             bind(resample, "swr_init", f.swr_init) && bind(resample, "swr_free", f.swr_free) &&
             bind(resample, "swr_get_out_samples", f.swr_get_out_samples) &&
             bind(resample, "swr_convert", f.swr_convert);
        if (!ok) problem = "the sound libraries lack a function the decoder needs";
    }
};

}  // namespace

const LibAv* libAv(std::string& problem) {
    static const Loaded loaded;
    // Overwrites the caller's string on every call, emptying it on success.
    problem = loaded.problem;
    return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace swf::audio
