/*
 * Exercises the in-memory dataset's lifecycle and cursor. create opens it empty. Records go
 * through append or edit, then set_value, then post or cancel. Cursor movement, clearing and
 * closing follow. Locate and filters are checked against the posted rows. The tests show which
 * calls must come first: append fails before create, and set_value fails outside an append or
 * edit.
 */
#include <gtest/gtest.h>

#include "data/memory_dataset.h"
#include "platform/error.h"

using namespace tarvex::data;

namespace {

// There are 21 name-and-picture pairs, then 21 descriptions, so 63 fields in that order.
std::vector<FieldDef> piclist_fields() {
    std::vector<FieldDef> f;
    for (int k = 0; k <= 20; ++k) {
        f.push_back(FieldDef::text("图片" + std::to_string(k) + "名称", 20));
        f.push_back(FieldDef::blob("图片" + std::to_string(k)));
    }
    for (int k = 0; k <= 20; ++k) f.push_back(FieldDef::text("图片" + std::to_string(k) + "描述", 600));
    return f;
}

TEST(MemoryDataset, PictureSlotsTakeBlobs) {
    MemoryDataset ds("ds_piclist", piclist_fields());
    // 21×2 + 21 = 63. Index 1 is the first picture blob, and index 42 is the first description.
    EXPECT_EQ(ds.field_count(), 63);
    EXPECT_EQ(ds.field_name(1), "图片0");
    EXPECT_EQ(ds.field_name(42), "图片0描述");
    ds.create();
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.record_count(), 0);
    EXPECT_TRUE(ds.eof());
    ds.append();
    ds.set_value("图片1名称", Value::text("血涂片"));
    Blob png = {0x89, 'P', 'N', 'G', 0, 1, 2};
    ds.set_value("图片1", Value::blob(png));
    ds.set_value("图片1描述", Value::text(std::string(700, 'x')));
    ds.post();
    EXPECT_EQ(ds.record_count(), 1);
    EXPECT_EQ(ds.field("图片1").as_blob(), png);
    EXPECT_EQ(ds.field("图片1名称").to_text(), "血涂片");
    // The 700-character description was cut to its field size of 600 when it was set.
    EXPECT_EQ(ds.field("图片1描述").to_text().size(), 600u);
    EXPECT_TRUE(ds.field("图片2").is_null());

    // Calling create again discards every posted record.
    ds.create();  // a new call starts empty
    EXPECT_EQ(ds.record_count(), 0);
}

TEST(MemoryDataset, PageImageListNumbersOn) {
    MemoryDataset ds("ds_reportlist", {FieldDef::integer("reportid"), FieldDef::blob("report")});
    // Appending to a list that was never opened fails clearly.
    EXPECT_THROW(ds.append(), tarvex::Error);
    ds.create();
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        // The pending append is not counted until post, so the ids come out as 1, 2 and 3.
        ds.set_value("reportid", Value::integer(ds.record_count() + 1));
        ds.set_value("report", Value::blob(Blob(static_cast<std::size_t>(i), static_cast<std::uint8_t>(i))));
        ds.post();
    }
    ASSERT_EQ(ds.record_count(), 3);
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        ++n;
        // record_number counts from 1.
        EXPECT_EQ(ds.record_number(), n);
        EXPECT_EQ(ds.value(0), Value::integer(n));
        EXPECT_EQ(ds.value(1).as_blob().size(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(n, 3);
    // clear empties the rows but leaves the dataset active, unlike close.
    ds.clear();
    EXPECT_EQ(ds.record_count(), 0);
    EXPECT_TRUE(ds.active());
}

TEST(MemoryDataset, EditingRules) {
    MemoryDataset ds("ads_qr", {FieldDef::blob("二维码")});
    ds.create();
    // set_value needs a pending append or edit, even with an open dataset.
    EXPECT_THROW(ds.set_value("二维码", Value::blob({1})), tarvex::Error);  // not appending
    ds.append();
    EXPECT_THROW(ds.set_value("nope", Value()), tarvex::Error);
    // Values are converted by field type, so an integer cannot go into a blob field.
    EXPECT_THROW(ds.set_value(0, Value::integer(1)), tarvex::Error);  // not a blob
    ds.set_value(0, Value::blob({7}));
    // Before post, value() reads the pending record rather than a stored row.
    EXPECT_EQ(ds.value(0).as_blob(), Blob({7}));  // the pending record shows
    ds.cancel();
    EXPECT_EQ(ds.record_count(), 0);
    ds.append();
    ds.set_value(0, Value::blob({8}));
    ds.post();
    // edit then post replaces the current row in place, so the count stays 1.
    ds.edit();
    ds.set_value(0, Value::blob({9}));
    ds.post();
    EXPECT_EQ(ds.record_count(), 1);
    EXPECT_EQ(ds.value(0).as_blob(), Blob({9}));
    // After close, the count is 0 and values read as null, with no error.
    ds.close();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.record_count(), 0);
    EXPECT_TRUE(ds.value(0).is_null());
}

TEST(MemoryDataset, FilterAndLocate) {
    MemoryDataset ds("m", {FieldDef::integer("n"), FieldDef::text("s", 10)});
    ds.create();
    const char* words[] = {"Alpha", "beta", "Gamma", "beta"};
    for (int i = 0; i < 4; ++i) {
        ds.append();
        ds.set_value(0, Value::integer(i + 1));
        ds.set_value(1, Value::text(words[i]));
        ds.post();
    }
    // Both the field name and a text value match without case, and a hit moves the cursor to that
    // row.
    EXPECT_TRUE(ds.locate("S", Value::text("GAMMA")));
    EXPECT_EQ(ds.record_number(), 3);
    EXPECT_FALSE(ds.locate("s", Value::text("delta")));
    // A failed locate leaves the cursor where it was.
    EXPECT_EQ(ds.record_number(), 3);  // unchanged
    ds.set_filter("s = 'BETA'");
    // set_filter only stores the text, and rows are hidden only once set_filtered(true) is called.
    EXPECT_EQ(ds.record_count(), 4);  // filtering still off
    ds.set_filtered(true);
    EXPECT_EQ(ds.record_count(), 2);
    // Turning filtering on puts the cursor on the first visible row, record 2.
    EXPECT_EQ(ds.value(0), Value::integer(2));
    EXPECT_FALSE(ds.locate("s", Value::text("alpha")));  // hidden rows are not found
    // A filter naming an unknown field fails, and the previous filter and its visible rows remain.
    EXPECT_THROW(ds.set_filter("zz = 1"), tarvex::Error);
    EXPECT_EQ(ds.filter(), "s = 'BETA'");  // the old filter stays
    EXPECT_EQ(ds.record_count(), 2);
    ds.set_filtered(false);
    EXPECT_EQ(ds.record_count(), 4);
}

}  // namespace
