-- Opens two stories of one folder and one of another with the qkn-lsp plugin,
-- and reports, into vim.g.qkn_probe_out, which client each story got, its
-- root folder, and the arguments the server was started with.
local given = vim.fn.json_decode(table.concat(vim.fn.readfile(vim.g.qkn_probe_in), '\n'))
local function clients_of(buffer)
  local found = vim.lsp.get_clients and vim.lsp.get_clients({ bufnr = buffer }) or vim.lsp.buf_get_clients(buffer)
  local ids = {}
  for _, client in pairs(found) do
    table.insert(ids, { id = client.id, root = client.config.root_dir, name = client.name })
  end
  return ids
end
local buffers = {}
for _, story in ipairs(given.stories) do
  vim.cmd('edit ' .. vim.fn.fnameescape(story))
  table.insert(buffers, vim.api.nvim_get_current_buf())
end
-- A client counts as a buffer's once the server has answered initialize.
vim.wait(5000, function()
  for _, buffer in ipairs(buffers) do
    if #clients_of(buffer) == 0 then
      return false
    end
  end
  return true
end)
local out = {}
for _, buffer in ipairs(buffers) do
  table.insert(out, clients_of(buffer))
end
vim.fn.writefile({ vim.fn.json_encode({ clients = out, args = vim.fn.readfile(given.args) }) }, vim.g.qkn_probe_out)
