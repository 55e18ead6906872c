/*
 * Tints the icon of a history row; an icon that no longer exists is skipped.
 */
#include "lobby/menu/HistoryItemView.h"

void HistoryItemView::SetColor(engine::Color color) {
    if (auto icon = Icon.Lock())
        icon->color = color;
}
