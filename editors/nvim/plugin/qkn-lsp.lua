-- Starts `qkn-viewer --lsp` for story buffers (filetype qkn), one server per
-- story folder, and attaches every story of that folder to it. Built on
-- vim.lsp.start_client, which Neovim 0.7 already has and later releases keep.
-- vim.g.qkn_server_path names another program than qkn-viewer on PATH.
local clients = {} -- story folder -> client id

local function story_folder(buffer)
  local name = vim.api.nvim_buf_get_name(buffer)
  if name == '' then
    return vim.fn.getcwd()
  end
  return vim.fn.fnamemodify(name, ':p:h')
end

local function attach(args)
  local root = story_folder(args.buf)
  local id = clients[root]
  if not (id and vim.lsp.get_client_by_id(id)) then
    id = vim.lsp.start_client({
      name = 'qkn-viewer',
      cmd = { vim.g.qkn_server_path or 'qkn-viewer', '--lsp' },
      root_dir = root,
      workspace_folders = { { uri = vim.uri_from_fname(root), name = root } },
    })
    if not id then
      return
    end
    clients[root] = id
  end
  vim.lsp.buf_attach_client(args.buf, id)
end

vim.api.nvim_create_autocmd('FileType', {
  group = vim.api.nvim_create_augroup('qkn_lsp', { clear = true }),
  pattern = 'qkn',
  callback = attach,
})
