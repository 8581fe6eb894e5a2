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
    // Host names are ASCII in practice; anything else is taken as code-page text.
    return platform::to_utf8(*name);
}

std::string GetLocalIPAddress() { return platform::local_ipv4_address(); }

}  // namespace tarvex::common
