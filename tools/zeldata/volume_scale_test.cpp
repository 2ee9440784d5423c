// Volumes above the 24-bit field, day after day: the scale an import
// chooses is kept and applied to each later import, a later day too large
// for it rewrites the file at a larger one, and every reader gives shares.
#include "tools/zeldata/volume_scale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "engine/trading_days.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string header = "Date,High,Low,Close,Volume\n";

// `count` weekdays from Monday 2024-01-01 on, from the `skip`th, with
// volumes from `base` up that are not round (so that rounding shows), given
// in units of `unit` shares.
uint64_t shares_of_day(int seen, uint64_t base) { return base + (7919ull * static_cast<unsigned>(seen)) % 1000003; }

std::string history(int skip, int count, uint64_t base, uint64_t unit = 1) {
  std::string csv = header;
  int16_t day = 0;
  iso_to_day("2024-01-01", day);
  for (int seen = 0; seen < skip + count; ++day) {
    if (weekday_of_day(day) >= 5) continue;
    if (seen >= skip) {
      char row[96];
      std::snprintf(row, sizeof row, "%s,%d.25,%d,%d.5,%llu\n", day_to_iso(day).c_str(), 10 + seen % 7,
                    9 + seen % 7, 9 + seen % 7,
                    static_cast<unsigned long long>(shares_of_day(seen, base) / unit));
      csv += row;
    }
    ++seen;
  }
  return csv;
}

// The rows of a CSV after its header, as show writes them: day,date,...,volume.
std::vector<std::string> volumes_of(const std::string& shown) {
  std::vector<std::string> volumes;
  std::istringstream in(shown);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) volumes.push_back(line.substr(line.rfind(',') + 1));
  return volumes;
}

std::vector<std::string> volumes_of_csv(const std::string& csv) { return volumes_of(csv); }

// Where the record of the file's `record`th weekday starts.
size_t record_at(size_t record) {
  return (record / day_records_per_block + 1) * block_size + record % day_records_per_block * day_record_size;
}

uint32_t stored_volume_at(const std::string& bytes, size_t record) {
  size_t at = record_at(record) + 12;
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
         static_cast<uint8_t>(bytes[at + 2]) << 16;
}

class VolumeScaleTest : public ZeldataTest {
 protected:
  std::string scales() const { return bytes_of(data() + "/VOLSCALE.ZEL"); }
};

TEST(VolumeScale, ChoosesTheSmallestPowerOfTenWithAQuarterOfTheFieldFree) {
  EXPECT_EQ(roomy_scale(0), 1u);
  EXPECT_EQ(roomy_scale(4194303), 1u);  // a quarter of 16777215
  EXPECT_EQ(roomy_scale(4194304), 10u);
  EXPECT_EQ(roomy_scale(41943034), 10u);  // 4194303.4 rounds down
  EXPECT_EQ(roomy_scale(41943035), 100u);
  EXPECT_EQ(roomy_scale(999999999999999999ull), 1000000000000u);
  EXPECT_EQ(stored_volume(15, 10), 2u);  // a half rounds up
  EXPECT_EQ(stored_volume(14, 10), 1u);
}

TEST_F(VolumeScaleTest, LargeVolumesAreScaledAndTheDailyUpdateKeepsTheScale) {
  make_list();
  // KO trades about 12 to 13 million shares a day.
  const std::string first = history(0, 300, 12000000);
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", first), "--add"}), 0) << err_;
  EXPECT_NE(err_.find("note: KO: volumes are stored divided by 10, rounded"), std::string::npos) << err_;
  EXPECT_EQ(scales(), "KO 10\n");
  // The next day's download, without options, overlapping the last days.
  const std::string update = history(295, 6, 12000000);
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", update)}), 0) << err_;
  EXPECT_EQ(err_.find("note:"), std::string::npos) << err_;
  EXPECT_EQ(scales(), "KO 10\n");
  const std::string bytes = bytes_of(data() + "/KO.DAT");
  EXPECT_EQ(stored_volume_at(bytes, 300), (shares_of_day(300, 12000000) + 5) / 10);
  ASSERT_EQ(run({"show", data(), "KO"}), 0) << err_;
  std::vector<std::string> shown = volumes_of(out_);
  ASSERT_EQ(shown.size(), 301u);
  // In shares, to the nearest ten.
  std::vector<std::string> given = volumes_of_csv(first + update.substr(header.size()));
  for (size_t i = 0; i < shown.size(); ++i) {
    uint64_t shares = std::stoull(given[i < 300 ? i : i + 5]);
    EXPECT_EQ(std::stoull(shown[i]), (shares + 5) / 10 * 10) << i;
  }
  // explain's volume column gives shares too, the indicators as computed.
  ASSERT_EQ(run({"explain", data(), "KO", "--csv"}), 0) << err_;
  std::string last = out_.substr(out_.rfind('\n', out_.size() - 2) + 1);
  std::vector<std::string> fields;
  std::stringstream row(last);
  for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
  EXPECT_EQ(fields[5], shown.back()) << last;
  ASSERT_EQ(run({"check", data()}), 0) << out_;
}

TEST_F(VolumeScaleTest, ALaterLargeDayRewritesTheFileAtALargerScaleKeepingEveryOtherByte) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 200, 1500000)), "--add"}), 0) << err_;
  EXPECT_EQ(scales(), "KO 1\n");
  const std::string before = bytes_of(data() + "/KO.DAT");
  // A day of 30 million shares does not fit the field at scale 1.
  std::string big = history(200, 1, 30000000);
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", big)}), 0) << err_;
  EXPECT_NE(err_.find("note: KO: a volume of " + volumes_of_csv(big)[0] + " shares does not fit " + data() +
                      "/KO.DAT at scale 1; the file is rewritten at scale 10: its volumes divided by 10, rounded"),
            std::string::npos)
      << err_;
  EXPECT_EQ(scales(), "KO 10\n");
  const std::string after = bytes_of(data() + "/KO.DAT");
  ASSERT_EQ(after.size(), before.size());  // the new day fits the last block
  for (size_t record = 0; record < 200; ++record) {
    EXPECT_EQ(stored_volume_at(after, record), (stored_volume_at(before, record) + 5) / 10) << record;
  }
  // Every byte but the volumes, the last day and the new record is kept.
  std::string masked_before = before, masked_after = after;
  for (std::string* bytes : {&masked_before, &masked_after}) {
    for (size_t record = 0; record <= 200; ++record) bytes->replace(record_at(record) + 12, 3, 3, 0);
    bytes->replace(price_last_day_offset, 2, 2, 0);
    bytes->replace(record_at(200), day_record_size, day_record_size, 0);
  }
  EXPECT_EQ(masked_after, masked_before);
  ASSERT_EQ(run({"show", data(), "KO"}), 0) << err_;
  EXPECT_EQ(volumes_of(out_).back(), std::to_string((shares_of_day(200, 30000000) + 5) / 10 * 10));
  ASSERT_EQ(run({"check", data()}), 0) << out_;
}

TEST_F(VolumeScaleTest, AnImportOffByAPowerOfTenSaysSoAndNamesTheLikelyScale) {
  struct Case {
    const char* name;
    uint64_t stored_at;  // the scale the file was written at
    bool keep_scale;     // VOLSCALE.ZEL keeps it (else: a file from before scales were kept)
    uint64_t csv_unit;   // the shares of a unit of the new import's volumes
    const char* note;    // nullptr: no note
  };
  const Case cases[] = {
      {"a file written with --volume-divisor 10 before scales were kept", 10, false, 1,
       "note: KO: the CSV's volumes on the 5 days KO.DAT already holds are 10 times those stored there at "
       "scale 1: the file's volumes look stored at scale 10 (import once with --volume-divisor 10 to keep it)\n"
       "note: KO: 5 days the price file already held have other values in the CSV; kept (--replace takes the "
       "CSV's)\n"},
      {"a download in hundreds of shares", 1, true, 100,
       "note: KO: the CSV's volumes on the 5 days KO.DAT already holds are 1/100 of those stored there at "
       "scale 1: the CSV may give volumes in other units than shares\n"
       "note: KO: 5 days the price file already held have other values in the CSV; kept (--replace takes the "
       "CSV's)\n"},
      {"a download as before", 10, true, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data());
    make_list();
    const uint64_t first_base = c.stored_at == 10 ? 12000000 : 1500000;
    ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 100, first_base)), "--add",
                   "--volume-divisor", std::to_string(c.stored_at)}),
              0)
        << err_;
    if (!c.keep_scale) fs::remove(data() + "/VOLSCALE.ZEL");
    ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(95, 6, first_base, c.csv_unit))}), 0) << err_;
    std::string notes;
    for (size_t at = err_.find("note: "); at != std::string::npos; at = err_.find("note: ", at + 1))
      notes += err_.substr(at, err_.find('\n', at) + 1 - at);
    size_t path = notes.find(data() + "/");
    if (path != std::string::npos) notes.erase(path, data().size() + 1);
    EXPECT_EQ(notes, c.note ? c.note : "") << err_;
  }
}

TEST_F(VolumeScaleTest, RemovingThePricesDropsTheScale) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 20, 12000000)), "--add"}), 0) << err_;
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", history(0, 20, 3000000)), "--add"}), 0) << err_;
  EXPECT_EQ(scales(), "IBM 1\nKO 10\n");
  ASSERT_EQ(run({"remove", data(), "KO"}), 0) << err_;
  EXPECT_EQ(scales(), "IBM 1\nKO 10\n");  // the price file stays, and with it its scale
  ASSERT_EQ(run({"remove", data(), "KO", "--prices"}), 0) << err_;
  EXPECT_EQ(scales(), "IBM 1\n");
  ASSERT_EQ(run({"check", data()}), 0) << out_;
  // A new KO of few shares is not read at the old scale.
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 20, 1000)), "--add"}), 0) << err_;
  EXPECT_EQ(scales(), "IBM 1\nKO 1\n");
}

TEST_F(VolumeScaleTest, ShowsCsvImportsBackIntoAnEmptyFolderToTheSamePriceFile) {
  struct Case {
    const char* name;
    uint64_t base;
    std::vector<std::string> options;  // of the first import and of the one back
  };
  const Case cases[] = {
      {"shares", 1500000, {}},
      {"a chosen scale", 120000000, {}},
      {"a forced scale", 120000000, {"--volume-divisor", "1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ + "/back");
    fs::remove_all(data());
    fs::create_directory(data());
    std::vector<std::string> words = {"import", data(), write_csv("ko.csv", history(0, 400, c.base))};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(words), 0) << err_;
    ASSERT_EQ(run({"show", data(), "KO"}), 0) << err_;
    std::string shown = out_;
    fs::create_directory(folder_ + "/back");
    words = {"import", folder_ + "/back", write_csv("ko.csv", shown)};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(words), 0) << err_;
    EXPECT_EQ(bytes_of(folder_ + "/back/KO.DAT"), bytes_of(data() + "/KO.DAT"));
    EXPECT_EQ(bytes_of(folder_ + "/back/VOLSCALE.ZEL"), scales());
  }
}

TEST_F(VolumeScaleTest, AForcedScaleTooSmallIsRefusedWithTheOneThatFits) {
  make_list();
  std::string csv = write_csv("ko.csv", header + "2024-03-04,2,1,1.5,100\n2024-03-05,2,1,1.5,99999999\n");
  EXPECT_EQ(run({"import", data(), csv, "--volume-divisor", "1"}), 1);
  EXPECT_NE(err_.find("KO: the volume 99999999 of 2024-03-05 does not fit the 24-bit field (at most 16777215) "
                      "after dividing by --volume-divisor 1; without --volume-divisor the import chooses a "
                      "scale that fits (100 here); nothing written"),
            std::string::npos)
      << err_;
  EXPECT_FALSE(fs::exists(data() + "/KO.DAT"));
  ASSERT_EQ(run({"import", data(), csv}), 0) << err_;
  EXPECT_EQ(scales(), "KO 100\n");
}

TEST_F(VolumeScaleTest, CheckNamesAPriceFileWithVolumesButNoKeptScale) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 20, 12000000)), "--add"}), 0) << err_;
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", history(0, 20, 3000000)), "--add"}), 0) << err_;
  ASSERT_EQ(run({"import", data(), write_csv("aa.csv", history(0, 20, 1000)), "--add"}), 0) << err_;
  ASSERT_EQ(run({"check", data()}), 0) << out_;
  // IBM.DAT comes from another program: no scale is kept for it.
  std::ofstream(data() + "/VOLSCALE.ZEL", std::ios::binary | std::ios::trunc) << "AA 1\nKO 10\n";
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_EQ(out_.find("IBM: its price file holds volumes, but no volume scale is kept for it in VOLSCALE.ZEL"),
            0u)
      << out_;
  EXPECT_EQ(err_, "3 securities, 1 problem, 3 notes\n");  // the notes: 20-day histories
  // Without any kept scale every file is taken as it is.
  fs::remove(data() + "/VOLSCALE.ZEL");
  EXPECT_EQ(run({"check", data()}), 0) << out_;
  // A damaged scales file is named.
  std::ofstream(data() + "/VOLSCALE.ZEL", std::ios::binary) << "KO ten\n";
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_NE(out_.find("VOLSCALE.ZEL, line 1: not a line of volume scales"), std::string::npos) << out_;
  EXPECT_EQ(run({"show", data(), "KO"}), 1);
}

TEST_F(VolumeScaleTest, AScalesFileOfAnotherFormIsRefusedNotGuessed) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("ko.csv", history(0, 20, 12000000))}), 0) << err_;
  const std::string kept = scales();
  ASSERT_EQ(kept, "KO 10\n");
  for (const char* text : {"KO ten\n", "KO 0\n", "KO 10", "KO  10\n", "KO 10 0\n", "KO 10 0 12345\n",
                           "KO 10 0 00000000000000zz\n", "K/O 10\n", "KO 10\r\n"}) {
    SCOPED_TRACE(text);
    std::ofstream(data() + "/VOLSCALE.ZEL", std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(run({"show", data(), "KO"}), 1);
    EXPECT_NE(err_.find("VOLSCALE.ZEL, line 1: not a line of volume scales"), std::string::npos) << err_;
    // An import writes nothing rather than read the volumes at a guessed scale.
    EXPECT_EQ(run({"import", data(), write_csv("ko.csv", history(20, 1, 12000000))}), 1);
    EXPECT_NE(err_.find("cannot read the volume scales"), std::string::npos) << err_;
  }
  // A change under way reads as its hash says: here the file is not the new one.
  std::ofstream(data() + "/VOLSCALE.ZEL", std::ios::binary | std::ios::trunc) << "KO 100 10 0123456789abcdef\n";
  ASSERT_EQ(run({"show", data(), "KO"}), 0) << err_;
  EXPECT_EQ(volumes_of(out_)[0], std::to_string((shares_of_day(0, 12000000) + 5) / 10 * 10));
}

}  // namespace
