#pragma once

#include "base/event_bus.h"
#include "bench_rows.h"
#include "editor/editor_session.h"
#include "sheet/excel_file_reader.h"
#include "sheet/excel_grid.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <memory>

// What the benchmarks that bind rows share: the import page's grid before Import, and a Save run to its end.

namespace orv::bench {

/// The grid as the import page leaves it before Import: the csv of `rows` rows read, every cell chosen,
/// the second column made a Code 128.
inline std::unique_ptr<ExcelGrid> chosenGrid(int rows)
{
    auto read = ExcelFileReader::readExcelFromFile(csvOf(rows));
    if (!read)
        return nullptr;
    auto grid = std::make_unique<ExcelGrid>(1);
    grid->setFirstRowAsTitle(true);
    grid->readSheets(std::make_shared<const ExcelData>(std::move(*read)));
    grid->handleSelectAll(true);
    grid->setColumnKind(1, ElementType::Barcode);
    return grid;
}

/// Runs a Save through its timer and the catalogue's worker; true when it succeeded.
inline bool save(EditorSession& session)
{
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&session, &EditorSession::saveFinished, &loop, [&](int, bool result) {
        ok = result;
        loop.quit();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    session.save(0);
    loop.exec();
    EventBusExt::getDefault().drain();
    return ok;
}

} // namespace orv::bench
