// The underlying value behind a row of every name list: lists hand out the
// scored name a row shows under this role, so that the commands acting on a
// row never read its display text back.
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

}  // namespace heduo::gui
