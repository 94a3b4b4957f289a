// GET /v1/daily: the day's level.
#include "api/HttpJson.h"
#include "api/Service.h"

namespace server {

void Service::addDailyRoutes(httplib::Server& server) {
    server.Get("/v1/daily", guarded([](const httplib::Request&, httplib::Response& res) {
                   sendError(res, 503, "no_daily", "this server makes no daily level");
               }));
}

} // namespace server
