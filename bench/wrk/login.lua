-- A login of the account the benchmark registered first, with the replies counted by status.
wrk.method = "POST"
wrk.path = "/v1/auth/email/login"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"email":"bench@example.com","password":"bench-password","name":""}'

dofile(string.gsub(debug.getinfo(1, "S").source, "^@(.*)/[^/]*$", "%1") .. "/statuses.lua")
