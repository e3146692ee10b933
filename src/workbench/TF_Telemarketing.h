#pragma once

#include <QMainWindow>

// The workbench: the module's main window.
class TF_Telemarketing : public QMainWindow
{
    Q_OBJECT
public:
    explicit TF_Telemarketing(QWidget *parent = nullptr);
    ~TF_Telemarketing() override;
};
