-- A driving-minutes estimate as the client sends it.
wrk.method = "POST"
wrk.path = "/v1/route"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"originLat":11.5780,"originLng":104.9282,"destLat":11.5564,"destLng":104.9282,"mode":"DRIVE"}'
