// The baby's birth moment as the five date boxes give it: what the boxes
// held, the one check of those texts, and the moment they describe. Built
// once where the boxes are read (the windows, heduo-cli) and handed to the
// name report and the birth-chart window, which never read the texts again.
#pragma once

#include "calendar/chinese_calendar.h"
#include "engine/gbk_text.h"

namespace heduo::calendar {

enum class DateField { Year = 0, Month, Day, Hour, Minute };
constexpr int kDateFieldCount = 5;

// The texts of the five date boxes in their order (year, month, day, hour,
// minute).
struct DateTexts {
  GbkText year, month, day, hour, minute;
  const GbkText& operator[](DateField f) const;
  GbkText& operator[](DateField f);
  friend bool operator==(const DateTexts&, const DateTexts&) = default;
};

// The boxes' texts for a moment: the year in four digits, the others with a
// leading "0" below 10 (so "05", "00", "23").
DateTexts DateTextsOf(int year, int month, int day, int hour, int minute);
// The present moment in local time.
DateTexts DateTextsNow();

// What is wrong with typed birth boxes, if anything.
struct DateProblem {
  bool ok = true;
  DateField field = DateField::Year;  // the first box at fault
  GbkText message;                    // a sentence for the person (GBK)
};

// The one check of the boxes: years 1900 ... 2100; a real month, a day that
// exists in that month, hours 0 ... 23 and minutes 0 ... 59; one to four
// digits with optional blanks around. The boxes are checked in order and
// the first fault is reported.
DateProblem CheckBirthDate(const DateTexts& texts);

struct BirthMoment {
  DateTexts boxes;          // what the boxes held
  DateProblem problem;      // ok, or the first box at fault
  DateTime moment = kNullDate;  // the moment (seconds 0); kNullDate when the boxes describe none
  PillarCoverage coverage = PillarCoverage::InvalidMoment;  // of `moment`
};

// The moment the boxes describe.
BirthMoment BirthMomentOf(const DateTexts& boxes);

// What keeps the boxes from giving four pillars, in one sentence for the
// person: the check's message for a date that does not exist, the range of
// the calendar for one outside it; the empty text when the pillars can be
// computed.
GbkText BirthProblemText(const BirthMoment& birth);
// A moment given as a date and time (heduo-cli): the boxes it would fill,
// the seconds dropped as the boxes drop them.
BirthMoment BirthMomentOf(const DateTime& moment);

}  // namespace heduo::calendar
