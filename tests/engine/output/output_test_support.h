#pragma once
// Helpers of the output tests: private temp folders, running the real tools
// that read our files, and a small lab-report page.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display_list.h"

namespace tarvex::engine::test {

//! A private folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct CommandResult {
    int exit_code = -1;
    std::string output;  //!< stdout
};
//! Runs a shell command (arguments must already be quoted with quote()).
CommandResult run(const std::string& command);
std::string quote(const std::string& arg);

std::vector<std::uint8_t> read_bytes(const std::string& path);
std::string read_text(const std::string& path);
bool file_exists(const std::string& path);

//! A TextItem at (x, y, w, h) with the given text and font family.
TextItem text(double x, double y, double w, double h, const std::string& s,
              const std::string& family = "宋体", double size = 10);

//! PNG bytes of a w x h picture: a dark stroke on white (a "signature").
std::vector<std::uint8_t> signature_png(int w, int h, int seed);

//! One A4 page of a lab report: title, header fields, `rows` result rows with
//! Chinese item names and flags, a QR code and two signature pictures.
Page lab_report_page(int rows, int page_number);

}  // namespace tarvex::engine::test
