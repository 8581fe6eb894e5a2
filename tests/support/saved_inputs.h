#pragma once
// The saved inputs of one fuzz target (fuzz/corpus/NAME), for the tests that
// replay them.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

namespace tarvex::test {

//! Every file of fuzz/corpus/`name` as (file name, bytes), in name order.
inline std::vector<std::pair<std::string, std::string>> saved_inputs(const std::string& name) {
    std::vector<std::pair<std::string, std::string>> inputs;
    const std::filesystem::path folder = std::filesystem::path(TARVEX_SOURCE_DIR) / "fuzz/corpus" / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            inputs.emplace_back(entry.path().filename().string(), read_file(entry.path().string()));
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace tarvex::test
