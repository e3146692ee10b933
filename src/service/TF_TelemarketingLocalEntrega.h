#pragma once

#include "framework/TCF_DetailGrid7.h"

#include <memory>

namespace platform::data {
class DataSource;
}

// "Local de Entrega": one delivery place of the customer details window,
// edited over that window's rows (`source`). The details window's
// record-maintenance controller opens it, saves and closes it.
class TF_TelemarketingLocalEntrega : public TCF_DetailGrid7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingLocalEntrega(platform::data::DataSource *source, QWidget *parent = nullptr);
    ~TF_TelemarketingLocalEntrega() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
