// The underlying values behind the rows of every name list: lists hand out
// the scored name a row shows under kScoredNameRole, so that the commands
// acting on a row never read its display text back, and the value a cell
// sorts by under kSortRole.
#pragma once

#include <QMetaType>
#include <Qt>

#include "engine/scored_name.h"

Q_DECLARE_METATYPE(heduo::engine::ScoredName)

namespace heduo::gui {

inline constexpr int kScoredNameRole = Qt::UserRole + 1;
// What a cell sorts by: a number for the columns of numbers (序号, 评分,
// strokes), the text for the others (see sortValue in list_columns.h).
inline constexpr int kSortRole = Qt::UserRole + 2;

}  // namespace heduo::gui
