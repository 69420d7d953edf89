#pragma once

#include "model/element_type.h"
#include "sheet/excel_data.h"
#include "sheet/excel_element.h"
#include "sheet/excel_file_list.h"
#include "sheet/excel_state.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace orv {

class ExcelDetailPage;

/// The spreadsheet import: the remembered files, importing a new one into the program's file folder,
/// opening one (decoded off the UI thread) into the sheet grid, and the dialog's keys. A confirmed import
/// leaves its columns in `excelList()` and finishes the page.
class ExcelImportPage : public QWidget
{
    Q_OBJECT
public:
    /// `mode` 1 creates new elements, 0 fills the element the dialog was opened from; `elementType` and
    /// `codeType` are that element's and pass to the sheet grid unchanged.
    ExcelImportPage(int mode, ElementType elementType, int codeType, QWidget* parent = nullptr);
    ~ExcelImportPage() override;

    /// The columns of the last confirmed import, process-wide. The opener empties it first; an empty list
    /// after the page finished means nothing was imported.
    [[nodiscard]] static std::vector<ExcelElement>& excelList();

    /// Asks for the file to import; answers the empty text when the user cancelled. Tests install their own.
    using FilePicker = std::function<QString(QWidget* parent)>;
    static void setFilePicker(FilePicker picker);

    /// Decodes a file off the UI thread; stops early once the token is stopped. The page reads with
    /// `ExcelFileReader::readExcelFromFile` unless a test installs its own.
    using FileReader = std::function<std::optional<ExcelData>(const QString& path, std::stop_token stop)>;
    static void setFileReader(FileReader reader);

    [[nodiscard]] bool gridShown() const;

    [[nodiscard]] ExcelDetailPage* detailPage() const { return m_detail; }

    [[nodiscard]] const QString& selectedPath() const { return m_selectedPath; }

    [[nodiscard]] const ExcelFileList& fileList() const { return m_files; }

    /// Opens a remembered file: decodes it off the UI thread and shows the sheet grid.
    void openExcelFile(const QString& path);

    /// Whether a file is being decoded.
    [[nodiscard]] bool decoding() const { return m_decoding; }

    /// Performs a key of the dialog going down or up; answers whether it was one.
    bool handleKey(QKeyEvent* key, bool down);

signals:
    /// The dialog should close.
    void finished();

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    /// Spreadsheet files dropped on the page are imported as if picked.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showFiles();
    void importExcelFile();
    void deleteExcelPath(const QString& path);
    void selectPath(const QString& path);
    void showGrid(std::shared_ptr<const ExcelData> data);
    void showFileList();
    void onResult(std::optional<std::vector<ExcelElement>> result);
    void changeExcel(ExcelState state);
    void showToast(int level, const QString& text);
    void setLoading(bool shown);

    int m_mode;
    ElementType m_elementType;
    int m_codeType;
    ExcelFileList m_files;
    QString m_selectedPath;
    std::shared_ptr<const ExcelData> m_data;
    bool m_pickerBusy = false;
    bool m_decoding = false;
    /// Stops the decoding in progress when the page closes.
    std::stop_source m_stopDecoding;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_filePage = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_emptyHint = nullptr;
    QLabel* m_openHint = nullptr;
    QPushButton* m_import = nullptr;
    QPointer<ExcelDetailPage> m_detail;
    QLabel* m_toast = nullptr;
    QLabel* m_loading = nullptr;
    std::shared_ptr<bool> m_alive;
};

/// The import page in a dialog the size of its parent window: the entry the canvas calls.
class ExcelImportDialog : public QDialog
{
    Q_OBJECT
public:
    /// Empties `ExcelImportPage::excelList()`, opens the dialog (titled for mode 1 or mode 0) and, once it
    /// has closed in any way, hands `onClosed` the imported columns (empty when nothing was imported); the
    /// list is left empty, so a large import is not held on to after the elements took it over.
    static ExcelImportDialog* open(QWidget* parent,
                                   int mode,
                                   ElementType elementType,
                                   int codeType,
                                   std::function<void(std::vector<ExcelElement>)> onClosed);

    [[nodiscard]] ExcelImportPage* page() const { return m_page; }

protected:
    /// Keys belong to the page: Esc on the sheet grid goes back to the file list instead of closing.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    /// Tab switches sheets, also when the keyboard is with the dialog rather than the page, so it never
    /// moves the focus.
    bool focusNextPrevChild(bool next) override;

private:
    ExcelImportDialog(QWidget* parent, int mode, ElementType elementType, int codeType);

    ExcelImportPage* m_page = nullptr;
};

} // namespace orv
