#include "common/message_box.h"
#include "common/public.h"
#include "platform/codepage.h"
#include "platform/machine.h"

namespace tarvex::common {

std::string GetLocalComputerName() {
    auto name = platform::local_computer_name();
    if (!name) {
        ShowMessage("获取计算机名称失败。");
        return {};
    }
    // Host names are ASCII in practice. A name in UTF-8 (the system's own
    // text) is kept; other bytes are taken as code-page text.
    const std::string& raw = *name;
    if (platform::utf16_to_utf8(platform::utf8_to_utf16(raw)) == raw) return raw;
    return platform::to_utf8(raw);
}

std::string GetLocalIPAddress() { return platform::local_ipv4_address(); }

}  // namespace tarvex::common
