#pragma once

#include <QString>

// Renders a sample of each base window and shared control to PNG files in
// `dir` (created when missing), to look at the module's look without a
// database: global_form.png, single_form.png, dialog_form.png,
// detailgrid_form.png, banded_grid.png, numedit.png, label3d.png.
void renderFrameworkGallery(const QString &dir);
