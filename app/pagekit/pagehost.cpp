/*
 * Turns a failed version request into one message for the user.
 */
#include "app/pagekit/pagehost.h"

#include "app/session/devicesession.h"

bool pagekit::readVersionOrTell(PageHost& host) {
    if (host.LitVersion())
        return true;
    host.session().tellDeviceAbsent();
    return false;
}
