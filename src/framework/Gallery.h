#pragma once

#include <QString>

class QWidget;

// A widget shown off screen so that its layouts (and show handlers) run,
// saved as `dir`/`file`, then hidden again.
void saveGalleryPicture(QWidget *widget, const QString &dir, const QString &file);

// Renders a sample of each base window and shared control to PNG files in
// `dir` (created when missing), to look at the module's look without a
// database: global_form.png, single_form.png, dialog_form.png,
// detailgrid_form.png, banded_grid.png, numedit.png, label3d.png,
// lookup_combos.png (a selector and a telephone combo with its list open),
// edit_controls.png (masks, capitals, fixed decimals, radio group, memo,
// picture), editable_grid.png (drop-down column, new-item row, a cell being
// edited), bar_chart.png and horizontal_bar_chart.png.
void renderFrameworkGallery(const QString &dir);

// Renders the shared windows that need rows of the demo company, through
// the module's connection (it must be open): lookup_dialog.png (the lookup
// dialog over the customers, a search typed), data_controls.png (controls
// bound to a customer row) and reconcile_dialog.png (the update-conflict
// dialog on a customer row changed meanwhile). The windows of the module's
// areas are pictured by the module's gallery (gallery/ModuleGallery.h).
void renderDataGallery(const QString &dir);
