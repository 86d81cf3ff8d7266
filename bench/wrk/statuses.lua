-- Counts replies by status across wrk's threads and prints them when the run ends; loaded after a request script.
local threads = {}

function setup(thread)
    table.insert(threads, thread)
end

function init(args)
    succeeded, limited, other = 0, 0, 0
end

function response(status, headers, body)
    if status < 300 then
        succeeded = succeeded + 1
    elseif status == 429 then
        limited = limited + 1
    else
        other = other + 1
    end
end

function done(summary, latency, requests)
    local s, l, o = 0, 0, 0
    for _, thread in ipairs(threads) do
        s = s + thread:get("succeeded")
        l = l + thread:get("limited")
        o = o + thread:get("other")
    end
    io.write(string.format("statuses: %d succeeded in %.1f s, %d rate_limited, %d other\n", s,
        summary.duration / 1e6, l, o))
end
