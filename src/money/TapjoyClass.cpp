/*
 * Starts the Tapjoy connection using the app id and secret key from the offer-wall settings on the
 * shared run loop; both outcomes reach empty handlers.
 */
#include "money/TapjoyClass.h"

#include "money/OfferWallEnvironment.h"

#include "platform/Settings.h"
#include "services/TapjoyConnect.h"

void TapjoyClass::connect() {
    const platform::Settings& settings = OfferWallEnvironment::settings();
    TapjoyConnect::requestConnect(settings.tapjoyAppId(), settings.tapjoySecretKey(), OfferWallEnvironment::runLoop(),
                                  &TapjoyClass::tjcConnectSuccess, &TapjoyClass::tjcConnectFail);
}
