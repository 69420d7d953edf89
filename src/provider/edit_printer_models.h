#pragma once

#include "cloud/machine_model.h"
#include "shell/alert_dialog.h"

#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;
class QPushButton;

namespace orv {

using MachineModels = std::shared_ptr<std::vector<MachineModel>>;

/// Marks printer models of the catalogue as selected, one connection type at a time; the selection stays
/// in the models' flags.
class EditPrinterModels : public QWidget
{
    Q_OBJECT
public:
    explicit EditPrinterModels(MachineModels models, QWidget* parent = nullptr);

private:
    void draw();

    MachineModels m_models;
    int m_current = 0;
    QList<QPushButton*> m_types;
    QGridLayout* m_grid;
};

/// Shows `EditPrinterModels` over `context` in a page dialog titled "添加打印机".
DialogHandle showEditPrinterDialog(QWidget* context, MachineModels models);

} // namespace orv
