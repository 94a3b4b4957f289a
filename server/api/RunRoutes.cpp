// POST /v1/runs: a finished level's recording, replayed and accepted or refused.
#include "api/HttpJson.h"
#include "api/Service.h"

namespace server {

void Service::addRunRoutes(httplib::Server& server) {
    server.Post("/v1/runs", guarded([this](const httplib::Request& req, httplib::Response& res) {
                    if (!authenticate(req, res)) {
                        return;
                    }
                    sendError(res, 503, "no_replays", "this server does not check runs");
                }));
}

} // namespace server
