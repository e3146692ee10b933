#pragma once

#include <QString>

// Pictures of the workbench (workbench.png, on this week's queue) and of its
// call dialogs over a customer of the connected
// database (one with a pending schedule, contacts and telephones):
// schedule_dialog.png (its pending schedule being changed),
// purchase_days.png, future_schedules.png and occurrence_dialog.png (at the
// end of a call, with its "Agendamento" group), written to `dir`.
void renderSchedulingGallery(const QString &dir);
