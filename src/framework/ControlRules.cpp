// How the common routines treat the module's own controls: the enabling
// routine (HabilitaComponentes) goes by the kind of each control, and the
// silent check-box setter only knows the classes registered as check boxes.
// The controls themselves (platform/ui, the numeric edit) know nothing of
// these routines; this is where the two meet.

#include "connection/U_ZENTA7.h"
#include "framework/TNumEdit.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/LookupComboBox.h"

namespace {

using namespace platform::ui;

template<typename Control>
void rule(RegraHabilitacao regra)
{
    RegistraRegraHabilitacao(Control::staticMetaObject.className(), regra);
}

const bool registered = [] {
    RegistraClasseCheckBox(DBCheckBox::staticMetaObject.className());
    // A numeric edit is an edit box of its own kind: enabled or disabled,
    // never made read-only like a plain edit box.
    rule<TNumEdit>(RegraHabilitacao::Habilitar);
    rule<DBEdit>(RegraHabilitacao::SomenteLeitura);
    rule<DBMemo>(RegraHabilitacao::Habilitar);
    rule<DBCheckBox>(RegraHabilitacao::Habilitar);
    rule<DBRadioGroup>(RegraHabilitacao::Habilitar);
    rule<DBDateEdit>(RegraHabilitacao::Habilitar);
    rule<DBTimeEdit>(RegraHabilitacao::Manter);
    rule<LookupComboBox>(RegraHabilitacao::Manter);
    rule<DBComboBox>(RegraHabilitacao::Manter);
    rule<DBLabel>(RegraHabilitacao::Manter);
    rule<DBImage>(RegraHabilitacao::Manter);
    return true;
}();

} // namespace
