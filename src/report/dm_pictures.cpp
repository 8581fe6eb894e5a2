// A report's pictures as picture slots, as files in the local picture folder
// and as report variables holding those files' paths; the QR code of a
// header row as a bitmap for templates.
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/public.h"
#include "engine/qr.h"
#include "engine/report.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "report/dm_main.h"

namespace tarvex::report {
namespace {

constexpr std::size_t kSmallestPicture = 58;  // blobs up to 57 bytes hold no picture
constexpr std::int64_t kPictureSlots = 20;

bool is_picture(data::RowDataset& rows) {
    const data::Value& content = rows.field("图片内容");
    return !content.is_null() && content.as_blob().size() >= kSmallestPicture;
}

// Picture files are written whole under a temporary name and renamed (the
// platform's atomic writer): a reader in another process sees the earlier
// file or the whole new one, never a part of it. Clearing the folder leaves
// such temporaries alone while they are young, since another process is
// then still writing them.
constexpr long kPartLifetimeSeconds = 600;

// True when the folder is the drive root itself, which holds whatever else is
// mapped there (the logs, report files, other programs' folders).
bool names_drive_root(const std::string& folder) {
    try {
        const auto real = platform::real_path(platform::native_path(folder));
        const auto root = platform::real_path(platform::drive_root());
        return real && root && *real == *root;
    } catch (const std::exception&) {
        return false;  // no drive root is known: the folder is none
    }
}

// Why the library's earlier pictures are not cleared from the folder: it is
// a link (its target is no folder of ours), or it is or lies above a folder
// the host keeps (roots, home and host folders, the database's folder).
std::string clearing_refusal(const std::string& folder, const std::string& host_dir,
                             const std::vector<common::KeptFile>& kept) {
    std::string native = platform::native_path(folder);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    std::error_code ec;
    if (std::filesystem::is_symlink(native, ec)) return native + " 是符号链接";
    return common::FolderEmptyingRefusal(folder, host_dir, kept);
}

}  // namespace

void Tdmd_main::LoadReportPictures(data::RowDataset& rows) {
    std::string folder = IniValue("lispic", "savepath", "c:\\orvanepic", 0);
    engine::JobPictureFiles& job_files = engine::JobPictureFiles::instance();
    job_files.clear();
    // The earlier report's picture variables are emptied (unless set again
    // since): a report with fewer pictures must not show the rest of them.
    for (const auto& [name, value] : picture_variables_) {
        const auto now = engine::ReportVariables::instance().get(name);
        if (now && std::holds_alternative<std::string>(*now) && std::get<std::string>(*now) == value)
            engine::SetReportVariable(name, std::string());
    }
    picture_variables_.clear();
    FillPictureSlots(rows);
    const bool recorded = PreparePictureFolder(folder);

    std::string native_folder;
    try {
        native_folder = platform::native_path(folder);
        job_files.set_folder(native_folder);
    } catch (const std::exception&) {
        // No path for the folder: no picture below gets one either.
    }
    // The report draws its pictures from these bytes, so a file that cannot
    // be written (a full disk, a folder that takes no files) costs the report
    // nothing; the log says so once.
    int failed = 0;
    std::string failure;
    std::int64_t k = 1;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!is_picture(rows)) continue;
        try {
            const std::string name = rows.field("图形名称").to_text();
            const std::string file_name =
                rows.field("显示顺序").to_text() + "_" + name + "." + rows.field("图片类型").to_text();
            const std::string file = platform::file_in_folder(folder, file_name);
            const data::Blob& bytes = rows.field("图片内容").as_blob();
            const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            try {
                if (recorded)
                    platform::write_own_file(native_folder, platform::file_name_part(file_name), content, 0644);
                else
                    platform::write_file_atomically(file, content, 0644);
            } catch (const std::exception& e) {
                if (failed++ == 0) failure = e.what();
            }
            job_files.add(file, bytes);
            const std::pair<std::string, std::string> variables[] = {
                {"图片_" + std::to_string(k), file}, {"图片名称_" + std::to_string(k), name}, {name, file}};
            for (const auto& [variable, value] : variables) {
                engine::SetReportVariable(variable, value);
                picture_variables_.emplace_back(variable, value);
            }
            ++k;
        } catch (...) {
            // A picture without a path is left out; the report goes on.
        }
    }
    if (failed > 0) WritePrintLog("图片文件保存失败(" + std::to_string(failed) + "个):" + failure);
}

void Tdmd_main::FillPictureSlots(data::RowDataset& rows) {
    ds_piclist.close();
    ds_piclist.create();
    ds_piclist.append();
    const bool has_description = rows.field_index("图片描述") >= 0;
    std::int64_t k = 1;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!is_picture(rows)) continue;
        try {
            std::int64_t n = rows.field("显示顺序").to_int();
            if (n == 0) n = k;
            if (n < 0) throw Error("图片" + std::to_string(n) + "名称: no such field");
            if (n <= kPictureSlots) {
                const std::string slot = "图片" + std::to_string(n);
                ds_piclist.set_value(slot + "名称", rows.field("图形名称"));
                ds_piclist.set_value(slot, rows.field("图片内容"));
                if (has_description) ds_piclist.set_value(slot + "描述", rows.field("图片描述"));
            }
            ++k;
        } catch (const std::exception& e) {
            WritePrintLog(std::string("图片生成错误:") + e.what());
        }
    }
    ds_piclist.post();
}

bool Tdmd_main::PreparePictureFolder(std::string& folder) {
    // The folder is cleared of the pictures this library wrote there before
    // (its own and other processes'), and of nothing else: a host may name a
    // folder that holds other files. Pictures written into a folder that is
    // cleared are recorded for the next clearing; a refused folder gets them
    // written without either. When the folder cannot be made, or is the
    // drive root, the host folder's picture folder takes its place for good.
    bool recorded = false;
    try {
        const std::vector<common::KeptFile> kept = {{con_main.database_file(), "数据库文件"}};
        const auto clear = [&](const std::string& f) {
            const std::string refusal = clearing_refusal(f, session_.HostDir, kept);
            if (!refusal.empty()) {
                WritePrintLog("图片文件夹不清空:" + refusal);
                return;
            }
            recorded = true;
            platform::remove_own_files(platform::native_path(f), kPartLifetimeSeconds);
        };
        if (!names_drive_root(folder) && common::EnsureDirectory(folder) == 0) {
            clear(folder);
        } else {
            folder = session_.HostDir + "orvanepic";
            if (common::EnsureDirectory(folder) == 0) {
                IniValue("lispic", "savepath", folder, 1);
                clear(folder);
            }
        }
    } catch (const std::exception& e) {
        WritePrintLog(std::string("创建本地文件夹:") + e.what());
    }
    return recorded;
}

void Tdmd_main::ClearQrCode() {
    rm_report.set_dataset_visible("db_qr", false);
    ads_qr.close();
}

int Tdmd_main::RenderQrCode(data::RowDataset& rows) {
    rm_report.set_dataset_visible("db_qr", false);
    if (rows.field_index("二维码") < 0) return 0;
    const std::string text = rows.eof() ? std::string() : rows.field("二维码").to_text();
    ads_qr.close();
    ads_qr.create();
    ads_qr.append();
    // A header without a QR text shows no code rather than failing the report.
    if (!text.empty()) ads_qr.set_value("二维码", data::Value::blob(engine::QrSymbol::encode(text, 4).to_bmp()));
    ads_qr.post();
    rm_report.set_dataset_visible("db_qr", true);
    return 0;
}

}  // namespace tarvex::report
