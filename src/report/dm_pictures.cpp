// A report's pictures as picture slots, as files in the local picture folder
// and as report variables holding those files' paths; the QR code of a
// header row as a bitmap for templates.
#include <sys/stat.h>

#include <ctime>
#include <string>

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
// file or the whole new one, never a part of it. Emptying the folder leaves
// such temporaries alone while they are young, since another process is
// then still writing them.
constexpr std::time_t kPartLifetimeSeconds = 600;

bool is_part_being_written(const char* name, const struct stat& st) {
    return platform::is_atomic_temporary_name(name) && S_ISREG(st.st_mode) &&
           std::time(nullptr) - st.st_mtime < kPartLifetimeSeconds;
}

}  // namespace

void Tdmd_main::LoadReportPictures(data::RowDataset& rows) {
    std::string folder = IniValue("lispic", "savepath", "c:\\orvanepic", 0);
    engine::JobPictureFiles::instance().clear();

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

    // The folder holds only the current report's pictures, and those other
    // processes are writing for theirs. When it cannot be made, the host
    // folder's picture folder takes its place for good.
    try {
        // Only a folder of its own is emptied: a setting that names a root,
        // the home or host folder or one above them (also through "..") gets
        // the pictures written in without anything else being deleted.
        const std::string refusal = common::FolderEmptyingRefusal(folder, HostDir);
        if (refusal.empty())
            common::EmptyDirectory(folder, is_part_being_written, HostDir);
        else
            WritePrintLog("图片文件夹不清空:" + refusal);
        if (common::EnsureDirectory(folder) != 0) {
            folder = HostDir + "orvanepic";
            if (common::EnsureDirectory(folder) != 0) return;
            IniValue("lispic", "savepath", folder, 1);
        }
    } catch (const std::exception& e) {
        WritePrintLog(std::string("创建本地文件夹:") + e.what());
    }

    k = 1;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!is_picture(rows)) continue;
        try {
            const std::string name = rows.field("图形名称").to_text();
            const std::string file = platform::file_in_folder(
                folder, rows.field("显示顺序").to_text() + "_" + name + "." + rows.field("图片类型").to_text());
            const data::Blob& bytes = rows.field("图片内容").as_blob();
            platform::write_file_atomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0644);
            engine::JobPictureFiles::instance().add(file, bytes);
            engine::SetReportVariable("图片_" + std::to_string(k), file);
            engine::SetReportVariable("图片名称_" + std::to_string(k), name);
            engine::SetReportVariable(name, file);
            ++k;
        } catch (...) {
            // A picture that cannot be saved is left out; the report goes on.
        }
    }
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
