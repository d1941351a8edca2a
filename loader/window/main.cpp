#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"
#include "loader/window/frmMain.h"
#include "platform/widgets/qtdesktop.h"
#include "platform/widgets/windowplace.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char* argv[]) {
    // The option line is rebuilt from the arguments before Qt takes out the ones it knows.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QApplication app(argc, argv);
    QApplication::setApplicationName(loader::ApplicationTitle);
    platform::QtDesktop desktop;
    platform::setDesktop(&desktop);

    frmMain form;
    if (!form.Form_Load(loader::optionLineFromArguments(arguments)))
        return EXIT_FAILURE;
    platform::placeWindow(form);
    form.show();
    app.exec();
    // 0 only after a run that ended as asked, so that scripts can tell.
    return form.exitCode();
}
