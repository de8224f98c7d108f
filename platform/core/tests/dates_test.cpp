/*
 * Tests the date helpers through their program-wide settings and the clock. The fixture saves the
 * settings, forces dd/mm/yyyy with epoch 1900 before each test and restores the saved ones after,
 * so tests that change the format or epoch neither depend on nor leak into one another. The Clock
 * tests read the real clock, apart from the one that fixes it with FixClock and lets it go with
 * ReleaseClock.
 */
#include "platform/core/dates.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

using hr::Date;

namespace {

// Date settings are program-wide; each test puts them back.
class DateSettingsTest : public ::testing::Test {
 protected:
  // Sets the format and epoch explicitly instead of relying on what earlier code left.
  void SetUp() override {
    saved_ = hr::currentDateSettings();
    hr::SetDateFormat("dd/mm/yyyy");
    hr::SetEpoch(1900);
  }
  void TearDown() override { hr::restoreDateSettings(saved_); }
  hr::DateSettings saved_;
};

TEST_F(DateSettingsTest, DtoSAndStoD) {
  EXPECT_EQ(hr::DtoS(Date::fromYmd(2024, 2, 29)), "20240229");
  // A year below 1000 is still zero-padded to four digits.
  EXPECT_EQ(hr::DtoS(Date::fromYmd(987, 1, 2)), "09870102");
  EXPECT_EQ(hr::DtoS(Date()), "        ");
  EXPECT_EQ(hr::StoD("20240229"), Date::fromYmd(2024, 2, 29));
  // An impossible leap day, wrong lengths, separators and blanks all fail.
  for (const char* bad : {"20230229", "2024022", "202402290", "2024-2-1", "        ", ""})
    EXPECT_TRUE(hr::StoD(bad).empty()) << bad;
}

TEST_F(DateSettingsTest, DtoCFollowsTheFormat) {
  Date d = Date::fromYmd(2024, 2, 9);
  const std::pair<const char*, const char*> cases[] = {
      {"dd/mm/yyyy", "09/02/2024"}, {"mm/dd/yyyy", "02/09/2024"}, {"yyyy/mm/dd", "2024/02/09"},
      {"dd/mm/yy", "09/02/24"},     {"DD-MM-YYYY", "09-02-2024"}, {"yy.mm.dd", "24.02.09"},
  };
  for (const auto& [format, expected] : cases) {
    hr::SetDateFormat(format);
    EXPECT_EQ(hr::DtoC(d), expected) << format;
  }
  hr::SetDateFormat("dd/mm/yyyy");
  // The empty date keeps the separators with blanks in the digits' places.
  EXPECT_EQ(hr::DtoC(Date()), "  /  /    ");
}

TEST_F(DateSettingsTest, DtoCInAGivenFormatLeavesTheCurrentOneAlone) {
  Date d = Date::fromYmd(2012, 3, 5);
  EXPECT_EQ(hr::DtoC(d, "mm-dd-yyyy"), "03-05-2012");
  EXPECT_EQ(hr::DtoC(d, "yy.mm.dd"), "12.03.05");
  // The explicit-format calls left the current format alone.
  EXPECT_EQ(hr::DtoC(d), "05/03/2012");
  const std::pair<const char*, bool> formats[] = {
      {"mm-dd-yyyy", true}, {"DD/MM/YY", true}, {"yyyymmdd", true}, {"999,999.99", false},
      {"@!", false},        {"dd-mm", false},   {"dd/mm/yyyy hh", false}, {"", false},
  };
  for (const auto& [text, isFormat] : formats) EXPECT_EQ(hr::IsDateFormat(text), isFormat) << text;
}

TEST_F(DateSettingsTest, CenturyAndNamedStyles) {
  EXPECT_TRUE(hr::Century());
  // Returns true from the fixture's four-digit format and narrows the year run.
  EXPECT_TRUE(hr::SetCentury(false));
  EXPECT_EQ(hr::currentDateSettings().format, "dd/mm/yy");
  EXPECT_EQ(hr::DtoC(Date::fromYmd(1999, 12, 31)), "31/12/99");
  EXPECT_FALSE(hr::SetCentury(true));
  EXPECT_EQ(hr::currentDateSettings().format, "dd/mm/yyyy");

  // Style names match in any case and take the century as it is: on here, off after
  // SetCentury(false).
  hr::SetDate("american");
  EXPECT_EQ(hr::currentDateSettings().format, "mm/dd/yyyy");
  hr::SetCentury(false);
  hr::SetDate("BRITISH");
  EXPECT_EQ(hr::currentDateSettings().format, "dd/mm/yy");
  EXPECT_THROW(hr::SetDate("KLINGON"), std::invalid_argument);
  // Returns the previous format, the BRITISH one without century.
  EXPECT_EQ(hr::SetDateFormat("yyyy-mm-dd"), "dd/mm/yy");
}

TEST_F(DateSettingsTest, TwoDigitYearsFollowTheEpoch) {
  struct Case {
    int epoch;
    const char* text;
    int year;
  } cases[] = {
      {1930, "01/01/29", 2029}, {1930, "01/01/30", 1930}, {1930, "31/12/99", 1999},
      {1930, "01/01/00", 2000}, {1950, "01/01/49", 2049}, {1950, "01/01/50", 1950},
      {1910, "01/01/09", 2009}, {1900, "01/01/29", 1929}, {1930, "01/01/1929", 1929},
      {1930, "1/1/5", 2005},
  };
  for (const auto& c : cases) {
    hr::SetEpoch(c.epoch);
    EXPECT_EQ(hr::CtoD(c.text).year(), c.year) << c.text << " epoch " << c.epoch;
  }
  // Returns the last epoch the loop set.
  EXPECT_EQ(hr::SetEpoch(1900), 1930);
}

TEST_F(DateSettingsTest, CtoDReadsInTheFormatsOrder) {
  EXPECT_EQ(hr::CtoD("05/03/2024"), Date::fromYmd(2024, 3, 5));
  // Surrounding blanks and any separator are accepted; digits alone are cut at the format's
  // widths.
  EXPECT_EQ(hr::CtoD(" 5-3-2024 "), Date::fromYmd(2024, 3, 5));
  EXPECT_EQ(hr::CtoD("05032024"), Date::fromYmd(2024, 3, 5));
  hr::SetDateFormat("mm/dd/yyyy");
  EXPECT_EQ(hr::CtoD("05/03/2024"), Date::fromYmd(2024, 5, 3));
  hr::SetDateFormat("yyyy/mm/dd");
  EXPECT_EQ(hr::CtoD("2024/03/05"), Date::fromYmd(2024, 3, 5));
  EXPECT_EQ(hr::CtoD("2024-03-05 10:30"), Date::fromYmd(2024, 3, 5));  // the rest is ignored
  // A round trip through DtoC and CtoD under yyyy/mm/dd returns the same date.
  EXPECT_EQ(hr::CtoD(hr::DtoC(Date::fromYmd(1987, 11, 30))), Date::fromYmd(1987, 11, 30));
}

TEST_F(DateSettingsTest, CtoDGivesTheEmptyDateForBadText) {
  // Blank text, impossible days and months, zeros, letters, too few parts and a five-digit year
  // all give the empty date.
  for (const char* bad : {"", "  /  /    ", "31/02/2024", "13/13/2020", "00/01/2020", "abc",
                          "01/01", "01/01/12345", "29/02/2023"})
    EXPECT_TRUE(hr::CtoD(bad).empty()) << '"' << bad << '"';
}

TEST_F(DateSettingsTest, PartsAndNames) {
  Date d = Date::fromYmd(2024, 3, 5);  // a Tuesday
  EXPECT_EQ(hr::Day(d), 5);
  EXPECT_EQ(hr::Month(d), 3);
  EXPECT_EQ(hr::Year(d), 2024);
  // DoW counts Sunday as 1, so Tuesday is 3.
  EXPECT_EQ(hr::DoW(d), 3);
  EXPECT_EQ(hr::CMonth(d), "Marzo");
  EXPECT_EQ(hr::CDoW(d), "Martes");
  EXPECT_EQ(hr::CDoW(Date::fromYmd(2024, 3, 6)), "Miércoles");
  EXPECT_EQ(hr::MonthName(12), "Diciembre");
  EXPECT_EQ(hr::MonthName(13), "");
  EXPECT_EQ(hr::CMonth(Date()), "");
  EXPECT_EQ(hr::DoW(Date()), 0);
  // Thirty days on from March 5 crosses into April.
  EXPECT_EQ(hr::DtoC(d + 30), "04/04/2024");
}

TEST(Clock, TimeAndSeconds) {
  // Only the shape is checked, since the real clock moves.
  EXPECT_TRUE(std::regex_match(hr::Time(), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")));
  double s = hr::Seconds();
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 86400);
  // 3723999 ms after midnight is 1 h 2 min 3.999 s, shown as "01:02:03" with the fraction cut off.
  EXPECT_EQ(hr::TimeOf(hr::DateTime{Date::fromYmd(2024, 1, 1), 3723999}), "01:02:03");
}

TEST(Clock, AFixedClockIsWhatEveryReaderSees) {
  // 86399990 ms is the last hundredth of the day, so Time gives 23:59:59 and Seconds 86399.99.
  hr::FixClock(hr::DateTime{Date::fromYmd(2024, 2, 29), 86399990});
  EXPECT_EQ(Date::today(), Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(hr::DateTime::now(), (hr::DateTime{Date::fromYmd(2024, 2, 29), 86399990}));
  EXPECT_EQ(hr::Time(), "23:59:59");
  EXPECT_DOUBLE_EQ(hr::Seconds(), 86399.99);
  hr::ReleaseClock();
  // After release the real date is read again, which differs from the fixed one unless the test
  // runs on that day.
  EXPECT_NE(Date::today(), Date::fromYmd(2024, 2, 29));
}

}  // namespace
