#pragma once
// The libjpeg error handler shared by the JPEG reader and writer of the
// engine: libjpeg reports errors by calling a function that must not return,
// so it jumps back to the caller's setjmp with the message. Internal: not for
// other layers.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tarvex::engine::detail {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void jpeg_fail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

}  // namespace tarvex::engine::detail
