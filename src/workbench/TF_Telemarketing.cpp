#include "workbench/TF_Telemarketing.h"

#include <QStatusBar>

TF_Telemarketing::TF_Telemarketing(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("F_Telemarketing"));
    setWindowTitle(QStringLiteral("Telemarketing"));
    setCentralWidget(new QWidget(this));
    statusBar()->setSizeGripEnabled(true);
    resize(1280, 800);
}

TF_Telemarketing::~TF_Telemarketing() = default;
