#pragma once

#include <modulehost/groupnamedialog.h>

#include <pelkodatacenter/datarecords.h>

#include <functional>

namespace MODULEHost {

// The name dialogs of the saved views: the group dialogs' design (one name
// field that refuses ' and \, Return confirms, Escape closes). Each dialog
// talks to the data center itself; the view tree learns of the result through
// the data center's view signals. A refused change shows an error box and
// keeps the dialog open with its input.
class MODULEHOST_EXPORT ViewNameDialog : public GroupNameDialog
{
    Q_OBJECT

public:
    ~ViewNameDialog() override;

protected:
    ViewNameDialog(const Design &design, const char *confirmText, QWidget *parent);
    static Design design(const char *objectName, const char *title);

    enum class ExistingName { Hint, ErrorBox };
    // Refuses an empty name (hint) and a name some view has already (hint or
    // error box); otherwise runs the change behind the wait dialog and closes
    // when it succeeded.
    void confirm(const QString &name, ExistingName existing, const char *waitTitle,
                 const char *failText, const std::function<bool()> &change);
    void showError(const char *text);
    // Adds a view with the name and the live view's current window count.
    void confirmAdd(ExistingName existing, const char *waitTitle);
};

// Creates an empty view with the live view's current window count.
class MODULEHOST_EXPORT AddViewDlg : public ViewNameDialog
{
    Q_OBJECT

public:
    explicit AddViewDlg(QWidget *parent = nullptr);

public slots:
    void slotSureClicked() override;
};

// Creates a view from the live view's save button; an existing name is an error.
class MODULEHOST_EXPORT SaveViewDlg : public ViewNameDialog
{
    Q_OBJECT

public:
    explicit SaveViewDlg(QWidget *parent = nullptr);

public slots:
    void slotSureClicked() override;
};

// Renames a view; an unchanged name closes without a request.
class MODULEHOST_EXPORT EditViewDlg : public ViewNameDialog
{
    Q_OBJECT

public:
    explicit EditViewDlg(QWidget *parent = nullptr);

    void setViewInfo(const QString &guid, const QString &name, int divide);
    UViewInfo viewInfo() const { return m_view; }

public slots:
    void slotSureClicked() override;

private:
    UViewInfo m_view;
};

} // namespace MODULEHost
