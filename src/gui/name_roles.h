// The underlying values behind the rows of every name list: lists hand out
// the scored name a row shows under kScoredNameRole, so that the commands
// acting on a row never read its display text back, and the value a cell
// sorts by under kSortRole.
#pragma once

#include <QMetaType>
#include <Qt>

#include "engine/scored_name.h"
#include "report/name_report.h"

Q_DECLARE_METATYPE(heduo::engine::ScoredName)
Q_DECLARE_METATYPE(heduo::report::NameFacts)

namespace heduo::gui {

inline constexpr int kScoredNameRole = Qt::UserRole + 1;
// What a list knows of the row's name beyond it (the line of a name from
// the classics), for its report; lists without such facts answer nothing.
inline constexpr int kNameFactsRole = Qt::UserRole + 2;
// What a cell sorts by: a number for the columns of numbers (序号, 评分,
// strokes), the text for the others (see sortValue in list_columns.h).
inline constexpr int kSortRole = Qt::UserRole + 3;

}  // namespace heduo::gui
