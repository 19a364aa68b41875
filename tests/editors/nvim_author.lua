-- An author's session in Neovim with the real server, through Neovim's own
-- client: open a broken story, follow a target, look up references, pages,
-- hovers and completions, rename a page, mend the target, and ask for a
-- method the server does not know. Everything seen goes into
-- vim.g.qkn_author_out as JSON, for the test to judge.
local story = vim.g.qkn_author_story
local out = { steps = {} }
local function note(name, value)
  out[name] = value
  table.insert(out.steps, name)
end

local function save()
  vim.fn.writefile({ vim.fn.json_encode(out) }, vim.g.qkn_author_out)
end

local function client()
  local clients = vim.lsp.buf_get_clients(0)
  for _, c in pairs(clients) do
    return c
  end
end

local function diagnostics()
  local found = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    table.insert(found, {
      line = d.lnum + 1, col = d.col, end_col = d.end_col,
      severity = d.severity == vim.diagnostic.severity.ERROR and 'error' or 'warning',
      message = d.message,
    })
  end
  table.sort(found, function(a, b)
    return a.line < b.line or (a.line == b.line and a.message < b.message)
  end)
  return found
end

local function find(text)
  for number, line in ipairs(vim.api.nvim_buf_get_lines(0, 0, -1, false)) do
    local col = line:find(text, 1, true)
    if col then
      return number, col - 1
    end
  end
end

-- The place of `text` as the protocol counts it in this client.
local function params_at(text, into)
  local line, col = find(text)
  vim.api.nvim_win_set_cursor(0, { line, col + (into or 0) })
  return vim.lsp.util.make_position_params()
end

local function request(method, params)
  local answers = vim.lsp.buf_request_sync(0, method, params, 5000) or {}
  for _, answer in pairs(answers) do
    return answer.result, answer.error
  end
end

vim.cmd('edit ' .. vim.fn.fnameescape(story))
-- The author maps gd to the server's definition, as the README suggests.
vim.keymap.set('n', 'gd', vim.lsp.buf.definition, { buffer = 0 })
note('attached', vim.wait(10000, function() return client() ~= nil end, 20))
note('encoding', vim.bo.fileencoding)
note('first', vim.wait(10000, function() return #diagnostics() > 0 end, 20) and diagnostics() or {})

-- gd on the target of the choice on line 18 ("?= Door"): to the Door page.
params_at('?= Door', 4)
vim.cmd('normal gd')
vim.wait(5000, function() return vim.api.nvim_win_get_cursor(0)[1] ~= select(1, find('?= Door')) end, 20)
note('definition', vim.api.nvim_win_get_cursor(0))

local refs = request('textDocument/references',
  vim.tbl_extend('force', params_at('$$Door', 3), { context = { includeDeclaration = false } })) or {}
local lines = {}
for _, r in ipairs(refs) do
  table.insert(lines, r.range.start.line + 1)
end
table.sort(lines)
note('references', lines)

local symbols = request('textDocument/documentSymbol', { textDocument = vim.lsp.util.make_text_document_params() }) or {}
local pages = {}
for _, s in ipairs(symbols) do
  table.insert(pages, { name = s.name, detail = s.detail, choices = #(s.children or {}) })
end
note('pages', pages)

local hover = request('textDocument/hover', params_at('$$Hall', 3))
note('hover', hover and hover.contents.value or '')
local key = request('textDocument/hover', params_at('#w', 1))
note('key', key and key.contents.value or '')

-- After "?= Ha" typed in the broken choice: the page names that fit.
local completion = request('textDocument/completion', params_at('?= Hal', 5)) or {}
local labels = {}
for _, item in ipairs(completion.items or completion) do
  table.insert(labels, item.label)
end
note('completion', labels)

-- Rename the Door page to "Gate" with the client's own rename.
params_at('$$Door', 3)
vim.lsp.buf.rename('Gate')
vim.wait(5000, function() return find('$$Gate') ~= nil end, 20)
note('renamed', {
  marker = find('$$Gate') ~= nil,
  targets = select(2, table.concat(vim.api.nvim_buf_get_lines(0, 0, -1, false), '\n'):gsub('%?= Gate', '')),
  left = find('Door #') ~= nil,
})

-- Mend "Hal" to "Hall" as an author types it: an "l" after "Hal".
local line, col = find('?= Hal #')
vim.api.nvim_win_set_cursor(0, { line, col + 5 })
vim.api.nvim_feedkeys(vim.api.nvim_replace_termcodes('al<Esc>', true, false, true), 'x', false)
note('mended_line', vim.api.nvim_buf_get_lines(0, line - 1, line, false)[1])
vim.wait(10000, function()
  for _, d in ipairs(diagnostics()) do
    if d.message:find('names no marker', 1, true) then
      return false
    end
  end
  return true
end, 20)
note('after', diagnostics())

local _, err = request('qkn/noSuchMethod', {})
note('unknown', err and { code = err.code, message = err.message } or {})

-- The file on disk is written back as the story's own code page.
vim.cmd('write')
note('written', true)
save()
